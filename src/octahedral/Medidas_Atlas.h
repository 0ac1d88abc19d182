// Medidas_Atlas: what an octahedral atlas's pictures hold, read back from its texture, and where
// each cell's picture lies in it.
//
// A user that draws many impostors from an atlas itself (the forest batches thousands into one
// vertex array) needs what the atlas knows without drawing it: the mean colour of what the
// pictures cover (a far tree's point), how far below and above its centre the model reaches (its
// foot and top, when no model is at hand, as for an atlas loaded from files), and each cell's
// quad and texture coordinates, trimmed where the atlas was baked with trim.
//
// Needs: the atlas (Octaedrico) and a current OpenGL context for Mide_Atlas.
#ifndef MEDIDAS_ATLAS_H
#define MEDIDAS_ATLAS_H

class c_atlas_octaedrico;

// What Mide_Atlas reads.
struct t_medidas_atlas {
    float color[3]; // mean colour of the covered texels (alpha above one half), 0 to 1
    // Lowest and highest covered height, relative to the atlas's centre, in the model's units:
    // from the cells nearest the horizon, whose pictures' up is nearly the model's.
    float pie, techo;
};

// Reads the atlas's first level. False, with a line on standard error, for an atlas whose
// texture is not n * lado_celda texels a side (never baked nor loaded) or covers nothing. Leaves
// the bound texture as it found it.
bool Mide_Atlas(const c_atlas_octaedrico& atlas, t_medidas_atlas& medidas);

// Cell (i, j)'s picture: the quad x0, y0, x1, y1 on the drawn square about the atlas's centre
// (in the model's units, the square's half side being medio_lado), its covered rectangle when
// the atlas was trimmed, else the whole square; and its texture coordinates s0, t0, s1, t1, half
// a texel inside the cell, as the atlas draws them.
void Rectangulo_Celda_Atlas(const c_atlas_octaedrico& atlas, int i, int j, float* cuadro,
                            float* st);

#endif
