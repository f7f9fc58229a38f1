#pragma once
// The upload list mxftp.dat of the shop folder, its one writer (the build) and its readers (the
// update-site command, the publishing windows, the upload): one line without line end, "#" +
// path for every file the build generated or copied (the tag database first), and one more "#"
// at the end of a completed build. Written in the code page, without byte-order mark. A list
// that is not closed (a stopped build) is flushed without its closing "#" when the writer goes
// away, which is what the build window's unload does with every open file. The list's presence
// means that the shop has been built; publishing sends only files whose path stands between two
// "#", and only from a completed list.
#include <QFile>
#include <QString>
#include <stdexcept>

namespace mx {

// <shopFolder>/mxftp.dat
QString uploadListPath(const QString& shopFolder);
// Whether the list can be opened for reading (the test for "the shop has been built").
bool uploadListReadable(const QString& shopFolder);
// The whole list as text; "" when it cannot be read.
QString readUploadList(const QString& shopFolder);
// Whether a list's text is complete: "#first ... #last#", at least one entry and the closing "#".
bool uploadListComplete(const QString& text);

// A failure of the writer, with the error number and description that the build's general
// error handler shows (the runtime's file errors).
class UploadListError : public std::runtime_error {
public:
    UploadListError(int number, const QString& description);
    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

class UploadList {
public:
    UploadList() = default;
    ~UploadList();
    UploadList(const UploadList&) = delete;
    UploadList& operator=(const UploadList&) = delete;

    // Creates the file anew and writes its first entry. Throws UploadListError when it cannot.
    void open(const QString& path, const QString& firstEntry);
    bool isOpen() const { return m_file.isOpen(); }
    // Appends "#" + path. Throws UploadListError when the list is not open or the write fails.
    void add(const QString& path);
    // Appends text as it is ("#path#path").
    void addText(const QString& text);
    // Flushes the file to the disk and closes it without the closing "#" (a stopped build).
    void closeIncomplete();
    // Writes the closing "#", syncs and closes. Throws UploadListError when it cannot.
    void closeComplete();

private:
    void write(const QString& text);
    QFile m_file;
    QString m_path; // m_file's (a file opened by its handle carries no name)
};

} // namespace mx
