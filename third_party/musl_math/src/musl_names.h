/* Compiled ahead of every file of this folder: the C library's own headers first, under
 * their own names, then each function of musl's code under its musl_ name, so that these
 * functions, and not the C library's, answer the calls made to them (include/musl_math.h),
 * whatever the build and its C library. */
#ifndef MUSL_NAMES_H
#define MUSL_NAMES_H

#include <endian.h>
#include <float.h>
#include <math.h>
#include <stdint.h>

#define hidden __attribute__((__visibility__("hidden")))

#define sinf musl_sinf
#define cosf musl_cosf
#define atan2f musl_atan2f
#define atanf musl_atanf
#define expf musl_expf
#define hypotf musl_hypotf
#define logf musl_logf
#define powf musl_powf
#define sin musl_sin
#define cos musl_cos
#define hypot musl_hypot
#define scalbn musl_scalbn
#define floor musl_floor
#define __sindf musl___sindf
#define __cosdf musl___cosdf
#define __rem_pio2f musl___rem_pio2f
#define __rem_pio2_large musl___rem_pio2_large
#define __rem_pio2 musl___rem_pio2
#define __sin musl___sin
#define __cos musl___cos
#define __math_xflowf musl___math_xflowf
#define __math_uflowf musl___math_uflowf
#define __math_oflowf musl___math_oflowf
#define __math_invalidf musl___math_invalidf
#define __math_divzerof musl___math_divzerof
#define __exp2f_data musl___exp2f_data
#define __logf_data musl___logf_data
#define __powf_log2_data musl___powf_log2_data


/* The functions called from others of this folder, declared under their musl_ names (the
 * C library's headers declared them under their own). */
#include "../include/musl_math.h"
float atanf(float);
double scalbn(double, int);
double floor(double);

#endif
