#ifndef TAVROLO_WIN32_MESSAGELOOP_H
#define TAVROLO_WIN32_MESSAGELOOP_H

class Form1;

// Runs the window's messages, its timer's posted ticks among them, until
// the window is closed; returns the program's exit status.
int runMessageLoop(Form1 &form);

#endif
