#pragma once
// The drive list and the folder list of a file picker. The drives are the root and the mounted
// file systems; the drive of a folder is the mount point that holds it. The folder list shows
// the folder's path from the root, one line per level, then its sub-folders; a double click
// (or Enter) on a line opens that folder.
#include <QComboBox>
#include <QListWidget>
#include <QString>

namespace mx {

class DriveList final : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    QString drive() const;
    // Selects the drive that holds folder, without raising driveChanged.
    void setDriveOf(const QString& folder);
    // The mount point that holds folder ("/" for none of the others).
    static QString driveOf(const QString& folder);

signals:
    // The user chose another drive.
    void driveChanged(const QString& drive);
};

class FolderList final : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return m_path; }
    // Shows folder; false (the list unchanged) when it cannot be read.
    bool setPath(const QString& folder);

signals:
    void pathChanged(const QString& folder);

private:
    QString m_path;
};

} // namespace mx
