/*
 * Sets up and tears down the renderer for each test and moves pixels in and out of it. The image
 * loader is filled and published in the environment before Init receives that environment, and the
 * renderer is released before the service is withdrawn. Tests write their images with WriteImage,
 * draw through the renderer and compare what Frame reads back.
 */
#include "RendererFixture.h"

namespace quarnel::test {

void RendererTest::SetUp() {
    m_Loader.RegisterFormat("BMP Image", &m_Bmp);
    m_Loader.RegisterFormat("TGA Image", &m_Tga);
    m_Environment.SetService("ImageLoader", &m_Loader);
    ASSERT_NE(m_Window.Handle(), nullptr);
    ASSERT_TRUE(
        m_Renderer.Init(kTargetWidth, kTargetHeight, 16, m_Window.Handle(), 0, &m_Environment));
}

void RendererTest::TearDown() {
    m_Renderer.Release();
    m_Environment.RemoveService("ImageLoader");
}

Picture RendererTest::Frame() {
    m_Renderer.Present(nullptr, nullptr);
    return Picture{m_Renderer.Width(), m_Renderer.Height(), m_Renderer.ReadFrame()};
}

std::string RendererTest::WriteImage(const std::string& name, int width, int height,
                                     const std::vector<uint32_t>& pixels, bool alpha) {
    VQ::Graphic::ImageData image;
    image.CreateData(width, height,
                     alpha ? VQ::Graphic::ImageData::IF_A8R8G8B8
                           : VQ::Graphic::ImageData::IF_R8G8B8);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.RowData(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
            const int size = alpha ? 4 : 3;
            for (int byte = 0; byte < size; ++byte) {
                // The lowest byte goes first, so 0x80FF4020 is stored as 20 40 FF 80; without
                // alpha the loop stops after three bytes.
                row[x * size + byte] = static_cast<uint8_t>(pixel >> (8 * byte));
            }
        }
    }
    const std::string path = m_Files.File(name);
    EXPECT_TRUE(m_Tga.Save(path.c_str(), &image, nullptr));
    return path;
}

} // namespace quarnel::test
