#pragma once
// Internal to the Firebird layer: the client library's entry points and the
// translation of its status vectors into FbError.
#include <firebird/Interface.h>

#include "platform/FbError.h"
#include "platform/TextCodec.h"

namespace platform::fbapi {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// One status object per call sequence; released when it goes out of scope.
class Status {
public:
    Status() : raw_(Master()->getStatus()), wrapper_(raw_) {}
    ~Status() { raw_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Firebird::IStatus* raw_;
    Firebird::ThrowStatusWrapper wrapper_;
};

FbError MakeError(const Firebird::IStatus* status, TextEncoding encoding);

// Runs f, turning the client library's exception into FbError with the
// database's own message.
template <class F>
auto Guard(TextEncoding encoding, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        throw MakeError(e.getStatus(), encoding);
    }
}

}  // namespace platform::fbapi
