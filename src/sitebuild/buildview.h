#pragma once
// What the build shows while it runs: the build window frmElabora implements it, tests use a
// recording fake. Nothing here is a widget.
#include <QString>

namespace mx {

class BuildView {
public:
    virtual ~BuildView() = default;
    // The progress caption lblProg ("Lingua 1: Reparti 3/12 Articoli 40/150").
    virtual void setProgressCaption(const QString& caption) = 0;
    // The progress bar barElaborazione.
    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    // Hides the window (every end of the build but a cancel).
    virtual void hideView() = 0;
};

} // namespace mx
