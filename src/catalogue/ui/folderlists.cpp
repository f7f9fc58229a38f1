/*
 * Provides the two folder-browsing widgets of a file picker: a combo of drives built from "/" and
 * the mounted /dev/ volumes, and a list showing a folder's path with its sub-folders. The drive
 * list maps a folder to the longest mount point that contains it; the folder list reads a folder
 * only when it can be listed and then stores it in m_path. User actions raise driveChanged and
 * pathChanged, while setDriveOf and setPath change the widgets without those signals, so the owner
 * keeps the two in step itself.
 */
#include "catalogue/ui/folderlists.h"

#include "platform/files.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QStorageInfo>

namespace mx {

namespace {

QStringList mountPoints()
{
    // "/" is always present and first: sort puts it ahead of every other absolute path, which all
    // begin with it.
    QStringList points { QStringLiteral("/") };
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && v.device().startsWith("/dev/") && !points.contains(v.rootPath()))
            points << v.rootPath();
    points.sort();
    return points;
}

bool dentro(const QString& folder, const QString& point)
{
    // The "/" suffix keeps "/mnt/data2" from counting as inside "/mnt/data"; "/" holds every
    // folder.
    return point == QLatin1String("/") || folder == point || folder.startsWith(point + QLatin1Char('/'));
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    addItems(mountPoints());
    connect(this, &QComboBox::activated, this, [this] { emit driveChanged(drive()); });
}

QString DriveList::drive() const { return currentText(); }

QString DriveList::driveOf(const QString& folder)
{
    QString best = QStringLiteral("/");
    // The longest holding point wins: with "/" and "/mnt/usb" mounted, "/mnt/usb/pics" gives
    // "/mnt/usb".
    for (const QString& point : mountPoints())
        if (dentro(folder, point) && point.size() > best.size())
            best = point;
    return best;
}

void DriveList::setDriveOf(const QString& folder)
{
    const QString d = driveOf(folder);
    // A drive mounted after the list was filled is appended so it can be selected.
    if (findText(d) < 0)
        addItem(d);
    const QSignalBlocker block(this);
    setCurrentIndex(findText(d));
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString folder = item->data(Qt::UserRole).toString();
        // Activating the current folder's line, or a folder that cannot be read, raises no
        // pathChanged.
        if (folder != m_path && setPath(folder))
            emit pathChanged(m_path);
    });
}

bool FolderList::setPath(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList subfolders;
    // fs::list must succeed on the folder; otherwise nothing below runs and the list and m_path
    // keep their previous contents.
    if (!folderExists(clean) || !fs::list(clean, true, &subfolders))
        return false;
    m_path = clean;
    clear();
    QString built;
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    auto line = [this](const QString& text, const QString& path, int level) {
        // Two spaces per level: for "/usr/share" the lines are "/", "  usr", "    share", then
        // each sub-folder indented six spaces.
        auto* item = new QListWidgetItem(QString(level * 2, QLatin1Char(' ')) + text, this);
        item->setData(Qt::UserRole, path);
        return item;
    };
    QListWidgetItem* current = line(QStringLiteral("/"), QStringLiteral("/"), 0);
    for (int i = 0; i < parts.size(); ++i) {
        built += QLatin1Char('/') + parts[i];
        current = line(parts[i], built, i + 1);
    }
    for (const QString& sub : listFolders(clean))
        line(sub, joinPath(clean, sub), int(parts.size()) + 1);
    // The folder's own line, the last of the path lines, is current, not one of its sub-folders.
    setCurrentItem(current);
    return true;
}

} // namespace mx
