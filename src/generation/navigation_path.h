#pragma once
// The breadcrumb of a department's ancestors and the list of its sub-departments, put into the
// title of a department page, made from the department index of the build language.
#include "generation/navigation.h"

#include <QString>

namespace mx {

// "<a href=|address|>title</a>" with every "|" turned into a double quote; no line end.
// DbError NoCurrentRecord for a key no department has.
QString CatLinkRep(const DepartmentIndex& departments, const QString& ID, const QString& Lingua);

// The ancestors of nID from the top level down to its parent, hidden ones left out, each as
// <font size="1"> + plain link + " &gt; </font>". Empty for a top-level department, and when
// a key of the chain names no department or a genitore has no value.
// DepartmentCycleError when the chain of parents runs into a cycle.
QString MakePercorsoTitolo(const DepartmentIndex& departments, const QString& nID, const QString& Lingua);

// The visible sub-departments of nID as plain links after a small "&gt;&gt;" head, separated
// by " | "; empty when there is none.
QString MakeSottoreparti(const DepartmentIndex& departments, const QString& nID, const QString& Lingua);

} // namespace mx
