#pragma once
// A label for a text that may be longer than its room (a path, a file name chosen by the
// user): it gives its width up to the layout and shows the text shortened in the middle with
// "…", so that the start and the end (the file's name) stay readable; when it is shortened, the
// whole text shows as its tool tip. text() stays the whole text. A name over a frame shortens
// at its end instead (setElideMode(Qt::ElideRight)).
#include <QLabel>

namespace mx {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as drawn in the label's present width.
    QString shownText() const;
    void setElideMode(Qt::TextElideMode mode) { m_mode = mode; update(); }
    // The whole text, also as the label's accessible name.
    void setFullText(const QString& text)
    {
        setText(text);
        setAccessibleName(text);
    }
    QString fullText() const { return text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* e) override;

private:
    Qt::TextElideMode m_mode = Qt::ElideMiddle;
};

} // namespace mx
