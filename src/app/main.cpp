/*
 * Hands control to the launcher's run, which never returns.
 */
#include "app/run.hpp"

int main() {
  pallund::app::run();
}
