// Stand-ins for the toolkit's views: a view with a frame and subviews, the
// slider control and the text view. Each keeps its state as plain data and
// reports changes a person could see to the display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NSMenuItemMBS;

class NSColorMBS {
 public:
  NSColorMBS(double red, double green, double blue, double alpha)
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}
  // The system's light gray: two thirds white, opaque.
  static std::shared_ptr<NSColorMBS> lightGrayColor();

  double redComponent() const { return red_; }
  double greenComponent() const { return green_; }
  double blueComponent() const { return blue_; }
  double alphaComponent() const { return alpha_; }

 private:
  double red_, green_, blue_, alpha_;
};

class NSResponderMBS : public std::enable_shared_from_this<NSResponderMBS> {
 public:
  virtual ~NSResponderMBS() = default;
};

class NSViewMBS : public NSResponderMBS {
 public:
  NSViewMBS(double left, double top, double width, double height)
      : left_(left), top_(top), width_(width), height_(height) {}

  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }

  // The view is shown inside this one, after the subviews it already has.
  void addSubview(const std::shared_ptr<NSViewMBS>& view);
  const std::vector<std::shared_ptr<NSViewMBS>>& subviews() const { return subviews_; }

  // Whether a person can see the view: it sits, directly or through its
  // superviews, in an entry of the menu of a status item in the status bar.
  bool OnScreen() const;

 private:
  friend class NSMenuItemMBS;
  double left_, top_, width_, height_;
  std::vector<std::shared_ptr<NSViewMBS>> subviews_;
  std::weak_ptr<NSViewMBS> superview_;
  std::weak_ptr<NSMenuItemMBS> menu_item_;  // the entry that shows this view
};

class NSControlMBS : public NSViewMBS {
 public:
  using NSViewMBS::NSViewMBS;

  // The value rounded to the nearest integer (halves away from zero).
  std::int64_t intValue() const;
  // Setting the value from code raises no Action.
  void intValue(std::int64_t v);
  double doubleValue() const { return value_; }
  void doubleValue(double v);

 protected:
  virtual double Constrain(double v) const { return v; }
  void StoreValue(double v);

 private:
  double value_ = 0;
};

class NSSliderMBS : public NSControlMBS {
 public:
  using NSControlMBS::NSControlMBS;

  double minValue() const { return min_; }
  void minValue(double v);
  double maxValue() const { return max_; }
  void maxValue(double v);

  // The person moves the knob to v (kept within the range): the value
  // changes and Action is raised, as moving a real slider does.
  void UserMove(double v);

  // Raised when the person moves the slider.
  virtual void Action() {}

 protected:
  double Constrain(double v) const override;

 private:
  double min_ = 0;
  double max_ = 1;
};

class NSTextMBS : public NSViewMBS {
 public:
  using NSViewMBS::NSViewMBS;

  const std::string& text() const { return text_; }
  void text(std::string v);
  bool isEditable() const { return editable_; }
  void isEditable(bool v) { editable_ = v; }
  const std::shared_ptr<NSColorMBS>& backgroundColor() const { return background_; }
  void backgroundColor(std::shared_ptr<NSColorMBS> c) { background_ = std::move(c); }

 private:
  std::string text_;
  bool editable_ = true;
  std::shared_ptr<NSColorMBS> background_;
};

class NSTextViewMBS : public NSTextMBS {
 public:
  using NSTextMBS::NSTextMBS;
};
