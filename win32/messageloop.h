#ifndef TAVROLO_WIN32_MESSAGELOOP_H
#define TAVROLO_WIN32_MESSAGELOOP_H

class Form1;

// Runs the window's messages and its timer's ticks on the one thread until
// the window is closed; returns the program's exit status.
int runMessageLoop(Form1 &form);

#endif
