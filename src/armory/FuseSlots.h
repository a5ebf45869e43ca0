#pragma once
// The fuse-slot marker: a frame with room for up to four fuse slots and a
// row of markers under it for the slots in use. Lives as long as its object.

#include <memory>
#include <string>
#include <vector>

#include "native/Scene.h"

class FuseSlots {
  public:
    /// A frame of four slots at (x, y) of `parent`; with `carrying` the
    /// frames of the carrying look.
    static std::shared_ptr<FuseSlots> New(bool carrying, std::string layer, double priority,
                                          eng::GameObject parent, double x, double y,
                                          double scale = 1);

    eng::GameObject gameobject;
    eng::Sprite frame;
    std::vector<eng::Sprite> markers;
    std::string layer;
    double priority = 0;
    double scale = 1;
    bool carrying = false;
    int numSlots = 4;

    /// 0 to 4 slots (clamped); 0 hides the frame.
    void setNumSlots(int n);
    /// Shows `n` markers, at most one per slot.
    void setActiveFuseSlots(int n);
};
