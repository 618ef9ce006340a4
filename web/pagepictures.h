#ifndef TAVROLO_WEB_PAGEPICTURES_H
#define TAVROLO_WEB_PAGEPICTURES_H

#include "formcontrols.h"
#include "hand.h"

#include <memory>

// A picture the page holds for the game, by its number there, let go by the
// page when the last of its holders goes: the box that shows it, or the
// reveal that keeps it for a file that has not changed.
class PageBitmap {
public:
    explicit PageBitmap(int number) : m_number(number) { }
    ~PageBitmap();
    PageBitmap(const PageBitmap &) = delete;
    PageBitmap &operator=(const PageBitmap &) = delete;
    PageBitmap(PageBitmap &&) = delete;
    PageBitmap &operator=(PageBitmap &&) = delete;

    [[nodiscard]] int number() const { return m_number; }

private:
    int m_number;
};

// A page's picture as the turn cycle passes it to Image1: of which hand.
class PagePicture final : public tavrolo::Picture {
public:
    PagePicture(std::shared_ptr<const PageBitmap> bitmap, tavrolo::Hand hand)
        : m_bitmap(std::move(bitmap)), m_hand(hand)
    {
    }

    [[nodiscard]] int number() const { return m_bitmap->number(); }
    [[nodiscard]] tavrolo::Hand hand() const { return m_hand; }

private:
    std::shared_ptr<const PageBitmap> m_bitmap;
    tavrolo::Hand m_hand;
};

#endif
