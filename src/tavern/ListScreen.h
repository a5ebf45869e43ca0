#pragma once
// What the tavern's expandable lists (the friends and the inbox) share: the
// screen between the HUD bars with its scrollwork backdrop and scroll box,
// its rise and fall, the events the rows post, and the move of a row whose
// parent row is deleted.
//
// The rows form a chain: each hangs under the foot of the one before, so
// moving a foot moves every row below it; the first hangs in the pane.

#include <memory>
#include <string>

#include "native/Message.h"
#include "native/Scene.h"
#include "native/Task.h"

class ScrollBox;

struct ListScreen {
    /// The layer the rows draw on, clipped to the scroll box's window.
    static constexpr const char* kRowLayer = "SubPopupsClipping";

    eng::GameObject root;      // tagged `tag`, two heights below its place
    eng::GameObject backdrop;  // "ScrollworkObj", fades but does not move
    std::shared_ptr<ScrollBox> box;
    double h = 0;  // the room between the HUD bars

    /// Builds the screen, transparent, ready to rise. `width` is the box's.
    static ListScreen build(const std::string& tag, double width, double barOffset);
    /// Fades in and rises into place; waits for the rise.
    [[nodiscard]] eng::Task<> slideIn() const;
    /// Fades out and sinks; waits, then removes the screen.
    [[nodiscard]] eng::Task<> slideOut() const;

    /// Slides the screen `current()` names out and forgets it (a second call
    /// while it goes does nothing); drops its scroll box unless a new screen
    /// was opened meanwhile.
    [[nodiscard]] static eng::Task<> close(ListScreen& (*current)());
    /// Glides the scroll box so that the row just opened stands near the top,
    /// as far as the list scrolls.
    void glideToOpened(eng::GameObject row) const;
    /// After the rows changed: the scroll size, and the offset kept within it.
    void refit(double contentHeight) const;
    /// `offset` kept between the list's top (0) and its end.
    double withinList(double offset) const;

    /// The click of a row's button, on its touch down.
    [[nodiscard]] static eng::Task<> click();
    /// A drawable's height as shown.
    static double shown(const eng::Drawable& d);
    /// The height of the rows' divider ("info_divider" of the main menu sheet).
    static double dividerHeight();
    /// Posts a row's event ("FriendOpen", "MailDelete", ...) at once on the
    /// game's receiver, carrying the row's object or foot.
    static void post(const char* name, eng::GameObject carried);
    /// On a deletion event: moves `obj` under the deleted row's parent when
    /// it hung under the deleted row's foot; true when it landed in the pane
    /// (at `titleOffset`).
    bool followDeleted(eng::GameObject obj, const eng::Message& m, double titleOffset) const;
};
