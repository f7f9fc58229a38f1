#pragma once
// The result of an operation that either succeeds or fails with a message for the user.
#include <QString>

namespace mx {

struct [[nodiscard]] Outcome {
    bool ok = true;
    QString message; // when !ok: what failed, in Italian, ready to be shown

    static Outcome success() { return {}; }
    static Outcome failure(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

} // namespace mx
