/* musl's versions of the C library's functions that are not exact (src/): the same bits
 * for the same arguments in every build, whatever its C library or processor. */
#ifndef MUSL_MATH_H
#define MUSL_MATH_H

#ifdef __cplusplus
extern "C" {
#endif

float musl_sinf(float x);
float musl_cosf(float x);
float musl_atan2f(float y, float x);
float musl_expf(float x);
float musl_hypotf(float x, float y);
float musl_logf(float x);
float musl_powf(float x, float y);
double musl_sin(double x);
double musl_cos(double x);
double musl_hypot(double x, double y);

#ifdef __cplusplus
}
#endif

#endif
