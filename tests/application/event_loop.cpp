// The console event loop that the shared loop helpers run (one per test program).
#include "project/event_loop.cpp"
