#pragma once
// The upload list mxftp.dat of the shop folder: one line without line end, "#" + path for every
// file the build generated or copied (the tag database first), and one more "#" at the end of a
// completed build. Written in the code page, without byte-order mark. A list that is not closed
// (a stopped build) is flushed without its closing "#" when the object goes away, which is what
// the build window's unload does with every open file.
#include <QFile>
#include <QString>

namespace mx {

class UploadList {
public:
    UploadList() = default;
    ~UploadList();
    UploadList(const UploadList&) = delete;
    UploadList& operator=(const UploadList&) = delete;

    // Creates the file anew and writes its first entry. Throws BuildError when it cannot.
    void open(const QString& path, const QString& firstEntry);
    bool isOpen() const { return m_file.isOpen(); }
    // Appends "#" + path. Throws BuildError when the list is not open or the write fails.
    void add(const QString& path);
    // Appends text as it is ("#path#path").
    void addText(const QString& text);
    // Flushes the file to the disk and closes it without the closing "#" (a stopped build).
    void closeIncomplete();
    // Writes the closing "#", syncs and closes. Throws BuildError when it cannot.
    void closeComplete();

private:
    void write(const QString& text);
    QFile m_file;
};

} // namespace mx
