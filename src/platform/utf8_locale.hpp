#pragma once
// While alive, the calling thread converts multibyte text as UTF-8 (the archive reader decodes
// entry names into the thread's character set).

namespace pallund::platform {

class Utf8TextScope {
 public:
  Utf8TextScope();
  ~Utf8TextScope();
  Utf8TextScope(const Utf8TextScope&) = delete;
  Utf8TextScope& operator=(const Utf8TextScope&) = delete;

 private:
  void* previous_ = nullptr;
};

}  // namespace pallund::platform
