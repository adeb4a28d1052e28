#pragma once

#include <QGroupBox>
#include <QStyleOptionGroupBox>

// The style option a group box is drawn with (its frame and caption), for
// asking the style where it puts the caption and the contents.
inline QStyleOptionGroupBox GroupBoxOption(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return option;
}
