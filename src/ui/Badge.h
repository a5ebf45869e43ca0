#pragma once
// The notification pill with a number or a mark, hung on a navigation or
// menu button. It has no parent, layer or priority of its own: the caller
// parents `obj` and calls `setLayer` and `setPriority`.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "ui/Utils.h"

class Badge {
  public:
    static std::shared_ptr<Badge> New();

    eng::GameObject obj;  // tagged "BADGE"
    eng::TextRaster txt;
    eng::NineSlice gfx;

    /// Shows `text` (a text or a number) and widens the pill to fit it.
    void setText(const Utils::TextValue& text);
    void setVisible(bool visible);
    /// The pill at `p`, the label just in front of it.
    void setPriority(double p);
    void setLayer(std::string_view layer);
};
