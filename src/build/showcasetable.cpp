// Placeholder of the general pages' record: the showcase table and the department menu are
// written in this file by the work on department pages; until then the record is added empty.
#include "build/buildsession.h"

namespace mx {

Recordset addGeneralPageRecord(BuildSession& session)
{
    session.tagDatabase().execute(QStringLiteral("DELETE FROM categoria"));
    Recordset rs = session.tagDatabase().openRecordset(QStringLiteral("categoria"), RecordsetType::Dynaset);
    rs.addNew();
    return rs;
}

} // namespace mx
