#pragma once
// Stand-in body for a popup whose own module is not built yet: one tagged
// root with a full-screen touch area. Like the real popups it waits a frame
// for its images in `open`; a tap on it confirms (`onConfirm`, then the
// close and `onClose`), the back key cancels (`onCancel`, then the close).
// Lets the HUD's popup flows run honestly until the modules arrive.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class PopupStub : public std::enable_shared_from_this<PopupStub> {
  public:
    virtual ~PopupStub() = default;

    eng::GameObject gameobject;
    /// Shown as it stands, when set before `open`.
    std::string message;
    bool confirming = false;
    bool closed = false;
    eng::Callback<> onConfirm, onCancel, onClose;

    /// Removes the popup and calls `onClose`; later calls do nothing.
    [[nodiscard]] eng::Task<> close();

  protected:
    /// Builds the root tagged `tag` on the layer at the priority and waits
    /// a frame, as a popup waits for its images.
    [[nodiscard]] static eng::Task<> open(std::shared_ptr<PopupStub> self, std::string tag,
                                          std::string layer, double priority,
                                          eng::GameObject parent);
    /// A new `P`, opened as `open` does.
    template <class P>
    [[nodiscard]] static eng::Task<std::shared_ptr<P>> openNew(std::string tag, std::string layer,
                                                               double priority,
                                                               eng::GameObject parent) {
        auto p = std::make_shared<P>();
        co_await open(p, std::move(tag), std::move(layer), priority, parent);
        co_return p;
    }

  private:
    static eng::Task<> taps(std::weak_ptr<PopupStub> self, eng::GameObject root);
    static eng::Task<> tapped(std::weak_ptr<PopupStub> self);
    static eng::Task<> cancelled(std::weak_ptr<PopupStub> self);
    static eng::Task<> closeLater(std::shared_ptr<PopupStub> self);
};

/// The living stub popup tagged `tag`, if any.
std::shared_ptr<PopupStub> g_FindPopupStub(const std::string& tag);
/// Closes the living stub popup tagged `tag`; nothing when there is none.
[[nodiscard]] eng::Task<> g_ClosePopupStub(std::string tag);
