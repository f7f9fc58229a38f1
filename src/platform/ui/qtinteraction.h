#pragma once
// The Qt implementation of UserInteraction: real message boxes, input and file dialogs, and
// the desktop's associated programs. The application installs it at start-up:
//   mx::QtInteraction qt; mx::setUserInteraction(&qt);
#include "platform/interaction.h"

namespace mx {

class QtInteraction final : public UserInteraction {
public:
    MsgResult message(const Message& m) override;
    QString inputText(const QString& prompt, const QString& def, bool* ok) override;
    QString chooseFile(const QString& title, const QString& folder, const QString& filter) override;
    QStringList chooseFiles(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& start) override;
    bool openDocument(const QString& fileOrUrl) override;
};

} // namespace mx
