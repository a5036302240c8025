#pragma once
// Owners of GTK and WebKit objects: one reference each, released with the owner.

#include <gtk/gtk.h>

#include <utility>

namespace pallund::gtk {

// One reference to a GObject of type T.
template <typename T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over a reference the caller holds (what a *_new function returns).
  static GObjectRef adopt(T* object) { return GObjectRef(object); }
  // Adds a reference of its own.
  static GObjectRef retain(T* object) {
    if (object) g_object_ref(object);
    return GObjectRef(object);
  }

  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  ~GObjectRef() { reset(); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  void reset() {
    if (auto* object = std::exchange(object_, nullptr)) g_object_unref(object);
  }

 private:
  explicit GObjectRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// A widget that its owner destroys: a top-level window, or a widget not yet put in a container.
// The reference it holds keeps the object valid for disconnecting after GTK destroyed it.
class WidgetOwner {
 public:
  WidgetOwner() = default;
  explicit WidgetOwner(GtkWidget* widget)
      : widget_(widget ? GTK_WIDGET(g_object_ref_sink(widget)) : nullptr) {}
  WidgetOwner(WidgetOwner&& other) noexcept : widget_(std::exchange(other.widget_, nullptr)) {}
  WidgetOwner& operator=(WidgetOwner&& other) noexcept {
    if (this != &other) {
      reset();
      widget_ = std::exchange(other.widget_, nullptr);
    }
    return *this;
  }
  WidgetOwner(const WidgetOwner&) = delete;
  WidgetOwner& operator=(const WidgetOwner&) = delete;
  ~WidgetOwner() { reset(); }

  GtkWidget* get() const { return widget_; }

  void reset() {
    if (auto* widget = std::exchange(widget_, nullptr)) {
      gtk_widget_destroy(widget);
      g_object_unref(widget);
    }
  }

 private:
  GtkWidget* widget_ = nullptr;
};

}  // namespace pallund::gtk
