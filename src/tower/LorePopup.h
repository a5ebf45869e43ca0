#pragma once
// A page of a lore book the player found on the floor: the page's text on a
// parchment, with the book's title and the page's place in the book under
// it. A tap anywhere, or the back key, closes it.
//
// The record lives as long as its root; the caller may drop it once it has
// set `onClose`.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class LorePopup : public std::enable_shared_from_this<LorePopup> {
  public:
    /// Builds a random page of the book, waits for the parchment's image,
    /// starts the fade-in and returns. Should the calling task end while the
    /// image loads, the half-built page goes.
    [[nodiscard]] static eng::Task<std::shared_ptr<LorePopup>> New(std::string bookId);

    eng::GameObject gameobject;  // "LoreObj", at the screen's top left
    eng::GameObject frame;       // "LorePopupObj": the parchment and its texts
    std::shared_ptr<Button> zone;
    eng::TextRaster pageText, footer;
    eng::NineSlice parchment;
    /// Called once the page has faded out and been destroyed.
    eng::Callback<> onClose;

    /// Fades the page out, takes it down and calls `onClose`, in a task bound
    /// to the page. Taps and the back key all end here: only the first acts.
    void close();
    bool closing() const { return closing_; }

    /// "LORE_TITLE_<book>" localized, " : ", the page's place, "/", the book's size.
    static std::string footerText(const std::string& bookId, int place, int size);

  private:
    static eng::Task<> fadeOut(std::shared_ptr<LorePopup> self);
    bool closing_ = false;
};
