#pragma once
// One tag pass of the page expander with the values of the tag language: page record fields
// (passes 1 and 3), item fields as ViewArt calls (pass 2), language texts (pass 4), custom
// tags (pass 5) and the item counter "/COUNTER/".
#include <QString>

namespace mx {

class TagRecord;
class TagTables;

// The text that the counter tag "/COUNTER/" becomes on a department page.
QString counterPhp();
// The text that a pass-2 tag becomes: a PHP call of ViewArt with the field name (escaped for
// the PHP string literal).
QString viewArtCall(const QString& fieldName);

// The tags of the settings that give access to the server (the build token, the MySQL
// account and database, the back office's user and password): they expand only where the
// program's own server scripts are merged (PageOptions::serverScript), and only where such a
// script writes them itself, never from a value.
bool isCredentialTag(const QString& name);

// The replacement of one tag named name in pass; record gives passes 1 to 3 (may be null
// for passes 4 and 5), tags gives passes 4 and 5 (null: no language module, no custom tags).
QString tagReplacement(const QString& name, int pass, const TagRecord* record,
                       const TagTables* tags, qint64 counter, bool phpPage);

// One pass over text: normalises the escaped tag brackets (NormalizzaTag), then replaces
// every tag of the pass (expandTags). Throws TemplateError for an unclosed tag and for a
// value that expands itself without end; DbError when record has no current record.
QString InterpretaTag(const QString& text, const TagRecord* record, int pass, qint64 counter,
                      int phpPageFlag, const TagTables* tags = nullptr);

} // namespace mx
