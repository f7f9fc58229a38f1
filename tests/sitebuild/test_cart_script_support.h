#pragma once
// The shipped cart script (program/code/js2.js) run by node under a harness that stands in for
// the page: node runs the harness with the script's path, then the given arguments.
#include "common/childprocess.h"
#include "common/testutil.h"

#include <QStandardPaths>

namespace mx::test {

// What the harness printed (its errors too), trimmed; a text in parentheses when node is
// missing or did not finish.
inline QString runCartScript(const char* harness, const QStringList& arguments)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return QStringLiteral("(node is needed)");
    TempDir dir;
    const QString file = dir.file(QStringLiteral("harness.js"));
    writeBytes(file, harness);
    ChildOptions options;
    options.timeoutMs = 30000;
    const ChildRun run =
        runChild(node, QStringList{file, QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/code/js2.js")} + arguments, options);
    if (!run.finished)
        return QStringLiteral("(node did not finish)");
    return QString::fromUtf8(run.out + run.err).trimmed();
}

} // namespace mx::test
