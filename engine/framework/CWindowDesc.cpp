/*
 * Gives a window descriptor its two basic states: the defaults for the application window and the
 * empty state.
 */
#include "engine/framework/CWindowDesc.h"

#include "engine/framework/CProgramInstance.h"

CWindowDesc::CWindowDesc()
    : title("Application"),
      windowStyle(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
      windowExStyle(0),
      x(0),
      y(0),
      width(800),
      height(600),
      parent(nullptr),
      centre(true),
      clientSize(true),
      setFocus(false),
      controlId(0)
{
    // Read once, at construction; a handle set later does not reach this descriptor.
    wc.instance = CProgramInstance::GetInstanceHandle();
    wc.className = "Application";
}

void CWindowDesc::Clear()
{
    // Does not restore the constructor's defaults: size and class name end up empty too.
    wc = ClassDesc{};
    title.clear();
    windowStyle = 0;
    windowExStyle = 0;
    x = 0;
    y = 0;
    width = 0;
    height = 0;
    parent = nullptr;
    centre = false;
    clientSize = false;
    setFocus = false;
    controlId = 0;
}
