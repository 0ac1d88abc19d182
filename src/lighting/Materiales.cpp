// Materiales: colours, shininess and opacity of a surface, and their activation.
//
// Nothing keeps the alpha of the colours equal to alfa but emissive() and alpha(); a caller that
// writes a colour member directly writes its alpha too. A black emission keeps whatever alpha it
// had: only a lit emission follows the opacity.
#include "Materiales.h"

#include <GL/gl.h>

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// An opaque white material with no emission and a moderate highlight.
c_material::c_material()
    : ambiente{1.0f, 1.0f, 1.0f, 1.0f}, difusa{1.0f, 1.0f, 1.0f, 1.0f},
      especular{1.0f, 1.0f, 1.0f, 1.0f}, emision{0.0f, 0.0f, 0.0f, 0.0f}, alfa(1.0f), brillo(32.0f),
      transparente(false) {}

// Owns nothing.
c_material::~c_material() {}

// Whether the emitted colour is lit at all, the condition for it to follow the opacity.
static bool Emite(const float* emision) {
    return emision[0] + emision[1] + emision[2] > 0.0f;
}

// Sets the emitted colour; a black one keeps its previous alpha.
void c_material::emissive(float r, float g, float b) {
    emision[0] = r;
    emision[1] = g;
    emision[2] = b;
    if (Emite(emision)) emision[3] = alfa;
}

// Sets the opacity. A NaN compares false with 1, so it leaves the material opaque.
void c_material::alpha(float a) {
    alfa = a;
    difusa[3] = ambiente[3] = especular[3] = a;
    if (Emite(emision)) emision[3] = a;
    transparente = a < 1.0f;
}

// Loads the colours and shininess for both faces; the current colour goes first so that the
// object has the diffuse colour with lighting off, and colour-material tracking sees it too.
void c_material::activa() {
    glColor4fv(difusa);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, difusa);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambiente);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, especular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emision);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, brillo);
    if (transparente) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
    }
}

// Undoes only what activa switched on: blending, for a translucent material.
void c_material::desactiva() {
    if (transparente) glDisable(GL_BLEND);
}
