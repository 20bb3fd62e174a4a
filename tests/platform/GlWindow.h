#pragma once

// A real GLUT window whose context is current in every test of the suite
// (needs DISPLAY). Xlib's macros (None, Bool, ...) clash with gtest's names, so
// this header is included after everything else.

#include <vector>

#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>

class GlWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        int argc = 1;
        char name[] = "platform_texture_tests";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
        glutInitWindowSize(64, 64);
        window = glutCreateWindow("");
    }
    void SetUp() override {
        ASSERT_GT(window, 0);
        glutSetWindow(window);  // makes its context current
        ASSERT_NE(glXGetCurrentContext(), nullptr);
    }

    static std::vector<unsigned char> textureContents(unsigned int id, int w, int h) {
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3, 0xAB);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }

    static inline int window = 0;
};
