#pragma once
// The one exception type of the database layer. Every failure of the layer (opening, SQL,
// record sets, table definitions) throws mx::DbError with a kind the caller can act on and a
// message for logs and for the program's own error messages.
#include <QByteArray>
#include <QString>
#include <exception>

namespace mx {

enum class DbErrorKind {
    InUse,          // another process holds the database (exclusively, or shared while we ask
                    // for exclusive), or it is locked beyond the short busy wait
    ReadOnly,       // the file (or its folder) cannot be written, or the record set is read-only
    NotFound,       // the database file does not exist (nothing is created)
    NotADatabase,   // the file exists but is not a database (also an empty file)
    TypeMismatch,   // a value the column cannot hold (wrong kind, too long, out of range, or
                    // refused by a trigger, as a validation rule)
    NoSuchTable,    // the table (or view) does not exist
    NoSuchField,    // the field does not exist in the table or record set
    Required,       // Null in a required (NOT NULL) field
    Duplicate,      // a unique index or the primary key would hold a value twice
    Syntax,         // the SQL text cannot be compiled
    NoCurrentRecord,// no current record: BOF/EOF, a deleted record, or a record set that is
                    // not open; also an update without a pending AddNew/Edit
    Other           // anything else (disk full, I/O error, closed database, ...)
};

class DbError : public std::exception {
public:
    DbError(DbErrorKind kind, QString message);

    DbErrorKind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    // "InUse", "TypeMismatch", ... for logs and tests.
    static QString kindName(DbErrorKind kind);
    const char* what() const noexcept override { return m_what.constData(); }

private:
    DbErrorKind m_kind;
    QString m_message;
    QByteArray m_what; // kindName + ": " + message, UTF-8
};

} // namespace mx
