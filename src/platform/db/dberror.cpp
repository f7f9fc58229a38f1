/*
 * Builds database errors from a kind and a message. The constructor precomputes the UTF-8 text
 * that what() returns, as the kind name, ": " and the message, so what() only hands out stored
 * bytes.
 */
#include "platform/db/dberror.h"

namespace mx {

DbError::DbError(DbErrorKind kind, QString message)
    : m_kind(kind), m_message(std::move(message)),
      m_what((kindName(kind) + QStringLiteral(": ") + m_message).toUtf8())
{
}

QString DbError::kindName(DbErrorKind kind)
{
    switch (kind) {
    case DbErrorKind::InUse: return QStringLiteral("InUse");
    case DbErrorKind::ReadOnly: return QStringLiteral("ReadOnly");
    case DbErrorKind::NotFound: return QStringLiteral("NotFound");
    case DbErrorKind::NotADatabase: return QStringLiteral("NotADatabase");
    case DbErrorKind::TypeMismatch: return QStringLiteral("TypeMismatch");
    case DbErrorKind::NoSuchTable: return QStringLiteral("NoSuchTable");
    case DbErrorKind::NoSuchField: return QStringLiteral("NoSuchField");
    case DbErrorKind::Required: return QStringLiteral("Required");
    case DbErrorKind::Duplicate: return QStringLiteral("Duplicate");
    case DbErrorKind::Syntax: return QStringLiteral("Syntax");
    case DbErrorKind::NoCurrentRecord: return QStringLiteral("NoCurrentRecord");
    case DbErrorKind::Other: return QStringLiteral("Other");
    }
    // Reached only for a value outside the enumeration, which is then named like Other.
    return QStringLiteral("Other");
}

} // namespace mx
