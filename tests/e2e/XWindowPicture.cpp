/*
 * Fetches a window's pixels over a connection made for the call and copies them out of the XImage
 * into a Picture. Without a display, with an id of 0 or with a window that is not viewable, the
 * Picture stays empty.
 */
#include "XWindowPicture.h"

#include "XConnection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace quarnel::test {
namespace {

Picture PixelsOf(XImage& image) {
    Picture picture{image.width, image.height, {}};
    picture.pixels.reserve(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // A pixel value can carry bits above the 24 of colour; they are cleared.
            picture.pixels.push_back(static_cast<uint32_t>(XGetPixel(&image, x, y)) & 0xFFFFFF);
        }
    }
    return picture;
}

} // namespace

Picture WindowOnServer(const std::string& window) {
    Picture picture;
    const XConnection connection;
    ::Display* display = connection.Get();
    if (display == nullptr) {
        return picture;
    }
    // Text that does not begin with a number gives 0, which is refused below.
    const auto id = static_cast<::Window>(std::strtoul(window.c_str(), nullptr, 10));
    // A window that went meanwhile is an empty picture.
    WithXErrorsIgnored(display, [&] {
        XWindowAttributes attributes{};
        // XGetImage on an unviewable window is a BadMatch error, so the map state is asked first.
        if (id != 0 && XGetWindowAttributes(display, id, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            if (XImage* image =
                    XGetImage(display, id, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
                picture = PixelsOf(*image);
                XDestroyImage(image);
            }
        }
    });
    return picture;
}

} // namespace quarnel::test
