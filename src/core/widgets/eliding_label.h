#pragma once

// A one-line label whose text ends in an ellipsis when it does not fit: however long
// its text, it asks its layout for no width of its own, so that no text (a name from a
// file, say) sets the width of the window it stands in.

#include <QLabel>

namespace tavrel {

class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrel
