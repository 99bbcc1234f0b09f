// The framework's exception classes. Every failure that a handler can meet is
// one of these; the runtime reports an uncaught one by its class name.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class RuntimeException : public std::runtime_error {
 public:
  explicit RuntimeException(const std::string& message = {}) : std::runtime_error(message) {}
  // The class name that reports show, e.g. "NilObjectException".
  virtual std::string_view ClassName() const { return "RuntimeException"; }
};

#define VORELKA_EXCEPTION(Name)                                              \
  class Name : public RuntimeException {                                     \
   public:                                                                   \
    using RuntimeException::RuntimeException;                                \
    std::string_view ClassName() const override { return #Name; }            \
  }

// A nil reference was used.
VORELKA_EXCEPTION(NilObjectException);
// Dictionary.Value of a key the dictionary does not hold.
VORELKA_EXCEPTION(KeyNotFoundException);
// A conversion that cannot give a value, or an object of the wrong class.
VORELKA_EXCEPTION(TypeMismatchException);
// Malformed data handed to the framework, such as a packed property list.
VORELKA_EXCEPTION(UnsupportedFormatException);
// A framework object was used in a way its state does not allow.
VORELKA_EXCEPTION(InvalidArgumentException);

#undef VORELKA_EXCEPTION

// Dereferences a framework reference, raising NilObjectException when it is
// nil, as using a nil object does in the framework.
template <class Ptr>
auto& NotNil(const Ptr& p) {
  if (!p) throw NilObjectException("nil object");
  return *p;
}
