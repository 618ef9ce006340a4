#ifndef TAVROLO_WINDOW_FORMACCESSIBILITY_H
#define TAVROLO_WINDOW_FORMACCESSIBILITY_H

// How the game's window presents itself to assistive tools (screen readers,
// through AT-SPI on Linux): the window with a description of the game, the
// choices as one group of radio buttons in screen order, the bar as a value
// with no actions, and nothing hidden. While a modal box is open, no action
// of an assistive tool reaches the window.
void installFormAccessibility();

#endif
