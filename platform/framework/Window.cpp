/*
 * Builds a window in a fixed order, holds its controls in a list keyed by name, and lists its
 * settings as properties. Each property entry pairs a name and type with a SetMember setter that
 * writes the value straight into the matching public field.
 */
#include "platform/framework/Window.h"

#include "platform/framework/exceptions.h"

void Window::Constructor() {
  Layout();
  CreateControls();
  // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns this window, so a
  // window must be held by one before Constructor runs.
  runtime::RegisterImplicitWindow(shared_from_this());
}

void Window::AddControl(std::string name, std::shared_ptr<Control> control) {
  // The control takes the name before it is stored. A name already held gets its control replaced
  // in place, keeping that name's position and leaving the count unchanged.
  NotNil(control).Name(name);
  for (auto& [held_name, held] : controls_) {
    if (held_name == name) {
      held = std::move(control);
      return;
    }
  }
  controls_.emplace_back(std::move(name), std::move(control));
}

std::shared_ptr<Control> Window::ControlByName(std::string_view name) const {
  for (const auto& [held_name, held] : controls_) {
    if (held_name == name) return held;
  }
  return nullptr;
}

namespace {

template <auto Member>
void SetMember(PropertyTarget& target, const PropertyValue& value) {
  // Member points to a Window field, and std::get picks the value's alternative by that field's
  // type, so it throws bad_variant_access when the value holds another type.
  auto& field = static_cast<Window&>(target).*Member;
  field = std::get<std::remove_reference_t<decltype(field)>>(value);
}

}  // namespace

std::span<const PropertyTarget::Property> Window::Properties() const {
  using T = PropertyType;
  static const Property kProperties[] = {
      {"Width", T::kInteger, SetMember<&Window::Width>},
      {"Height", T::kInteger, SetMember<&Window::Height>},
      {"MinWidth", T::kInteger, SetMember<&Window::MinWidth>},
      {"MinHeight", T::kInteger, SetMember<&Window::MinHeight>},
      {"MaxWidth", T::kInteger, SetMember<&Window::MaxWidth>},
      {"MaxHeight", T::kInteger, SetMember<&Window::MaxHeight>},
      {"Frame", T::kInteger, SetMember<&Window::Frame>},
      {"Title", T::kString, SetMember<&Window::Title>},
      {"CloseButton", T::kBoolean, SetMember<&Window::CloseButton>},
      {"Resizeable", T::kBoolean, SetMember<&Window::Resizeable>},
      {"MaximizeButton", T::kBoolean, SetMember<&Window::MaximizeButton>},
      {"MinimizeButton", T::kBoolean, SetMember<&Window::MinimizeButton>},
      {"FullScreenButton", T::kBoolean, SetMember<&Window::FullScreenButton>},
      {"Composite", T::kBoolean, SetMember<&Window::Composite>},
      {"MacProcId", T::kInteger, SetMember<&Window::MacProcId>},
      {"FullScreen", T::kBoolean, SetMember<&Window::FullScreen>},
      {"LiveResize", T::kBoolean, SetMember<&Window::LiveResize>},
      {"Placement", T::kInteger, SetMember<&Window::Placement>},
      {"Visible", T::kBoolean, SetMember<&Window::Visible>},
      {"HasBackColor", T::kBoolean, SetMember<&Window::HasBackColor>},
      {"BackColor", T::kColor, SetMember<&Window::BackColor>},
      {"MenuBarVisible", T::kBoolean, SetMember<&Window::MenuBarVisible>},
  };
  return kProperties;
}
