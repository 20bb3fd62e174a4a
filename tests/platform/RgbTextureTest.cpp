// The drawing adapter's RGB texture in a real GLUT window (needs DISPLAY).

#include <vector>

#include "platform/RgbTexture.h"

// Xlib's macros (None, Bool, ...) clash with gtest's names: included last.
#include "GlWindow.h"

using namespace camduel::platform;

namespace {

// Checks RgbTexture's dealings with GL state it shares with its caller: the bound texture and
// unpack alignment must survive create and upload, and the destructor may delete the texture only
// while a context is current. Both tests compare GL's own answers with values noted beforehand.
TEST_F(GlWindow, RgbTextureLeavesTheCallersBindingAndAlignmentAsTheyWere) {
    struct Case {
        const char* name;
        int width, height;
        GLint callerAlignment;
    };
    // Five RGB pixels make a 15-byte row, which alignment 8 would read as 16, so uploading under
    // the caller's setting would skew the image. The 12-byte row fits alignment 2 as it is.
    const Case cases[] = {
        {"odd width 5x3, caller's alignment 8", 5, 3, 8},
        {"even width 4x2, caller's alignment 2", 4, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLuint callers = 0;
        glGenTextures(1, &callers);
        glBindTexture(GL_TEXTURE_2D, callers);
        glPixelStorei(GL_UNPACK_ALIGNMENT, c.callerAlignment);

        RgbTexture texture;
        ASSERT_TRUE(texture.create(c.width, c.height));
        std::vector<unsigned char> image(static_cast<size_t>(c.width) * c.height * 3);
        // Stepping by 7 modulo 256 gives 1, 8, 15 and so on, with no repeat or zero in these small
        // images, so any moved or missing byte shows.
        for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<unsigned char>(k * 7 + 1);
        texture.upload(image.data());

        // Queried before textureContents runs, so the values are those upload left behind.
        GLint bound = 0, alignment = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(static_cast<GLuint>(bound), callers);
        EXPECT_EQ(alignment, c.callerAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        EXPECT_EQ(textureContents(texture.id(), c.width, c.height), image);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glDeleteTextures(1, &callers);
    }
}

TEST_F(GlWindow, RgbTextureIsDeletedOnlyInACurrentContext) {
    struct Case {
        const char* name;
        bool contextCurrentAtRelease;
    };
    const Case cases[] = {{"context current", true}, {"no context current", false}};
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    GLXContext context = glXGetCurrentContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outlives the texture object, so the name can be looked up after the destructor has run.
        GLuint name = 0;
        {
            RgbTexture texture;
            ASSERT_TRUE(texture.create(8, 8));
            name = texture.id();
            ASSERT_TRUE(glIsTexture(name));
            if (!c.contextCurrentAtRelease) {
                ASSERT_TRUE(glXMakeCurrent(display, None, nullptr));
            }
            EXPECT_EQ(RgbTexture::contextCurrent(), c.contextCurrentAtRelease);
        }
        // glIsTexture needs a current context, so it is restored before asking in either case.
        ASSERT_TRUE(glXMakeCurrent(display, drawable, context));
        // Without a context the name is only dropped: it lives on in its
        // context until that goes.
        EXPECT_EQ(glIsTexture(name) == GL_TRUE, !c.contextCurrentAtRelease);
        if (glIsTexture(name)) glDeleteTextures(1, &name);
    }
}

}  // namespace
