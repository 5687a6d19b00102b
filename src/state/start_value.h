#pragma once
// The values the shared fields take at the start of a run. Each field is initialised
// through StartValue, which also records the value, so the initialiser is the one place
// where it is written: a new run (and every test) puts all of them back from that record.
//
//   struct Exchange { static int pt; ... };
//   inline int Exchange::pt = StartValue(Exchange::pt, 0);
//
// (Defined after its class: inside it, not every compiler lets a field's initialiser
// name the field.)
#include <functional>
#include <type_traits>
#include <vector>

namespace start_value {

// The recorded resets, in the order the fields were initialised.
std::vector<std::function<void()>>& Resets();
// For each field, what keeps its value as it stands and puts it back later.
std::vector<std::function<std::function<void()>()>>& Keepers();

}  // namespace start_value

// Records `value` as the field's value at the start of a run and returns it for the
// field's initialiser.
template <typename T>
T StartValue(T& field, std::type_identity_t<T> value) {
  start_value::Resets().push_back([&field, value] { field = value; });
  start_value::Keepers().push_back(
      [&field]() -> std::function<void()> { return [&field, kept = field] { field = kept; }; });
  return value;
}

// Puts every field initialised through StartValue back to its value.
void ResetStartValues();

// Every field initialised through StartValue as it stands now; calling the result puts
// each back to that.
std::function<void()> KeepStartValues();
