#pragma once
// A label for a text of the user's that may be longer than its room (a name over a frame):
// it shows as much as fits, ending in "...", the whole text in its tip and accessible name.
// It never widens its layout.
#include <QLabel>

namespace mx {

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_full;
};

} // namespace mx
