#pragma once
// The diamond store: a scrolling list of the diamond packages the native
// store offers, each with its amount, price and sale banner, and, when the
// advert placement allows it, a button that earns free shards by watching a
// video advert. One for the whole game: the market, its diamond counter,
// the player panel and the premium question all open it through `New`, and
// a second opening while it is open (or still loading) gets the same one.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

struct CurrencyPopupOptions {
    bool diamonds = false;  // accepted; the store shows diamonds either way
};

class CurrencyPopup {
  public:
    using Options = CurrencyPopupOptions;

    /// Asks the store for fresh data, waits for it and builds the popup; the
    /// open one (also one still waiting for its data) when there is one.
    /// Empty only when the store data never came before the caller went.
    [[nodiscard]] static eng::Task<std::shared_ptr<CurrencyPopup>> New(Options options = {});
    /// Closes the open popup; nothing when none is open. Waits for the slide-out.
    [[nodiscard]] static eng::Task<> hide();
    /// The open popup, or none (it is none again as soon as it starts closing).
    static std::shared_ptr<CurrencyPopup> ref();

    std::string layer = "Tutorial";
    double priority = 10;
    eng::GameObject gameobject;  // tagged "CurrencyPopup"
    eng::GameObject panel;
    eng::SwipeObject swiper;
    /// How far the list scrolls beyond its window; 0: it does not scroll.
    double extent = 0;
};

/// The price of a package in cents as the store shows it: "$4.99", "$2.5", "$10".
std::string FormatStorePrice(double cents);
