// Medidas_Atlas: how far an octahedral atlas's pictures reach, read back from its texture.
//
// A user that draws many impostors from an atlas itself (the forest batches thousands into one
// vertex array) needs what the atlas knows without drawing it: how far below and above its centre
// the model reaches (its foot and top, when no model is at hand, as for an atlas loaded from
// files). The mean covered colour is the atlas's own (color_medio), each cell's quad its
// cuadro_celda.
//
// Needs: the atlas (Octaedrico) and a current OpenGL context for Mide_Atlas.
#ifndef MEDIDAS_ATLAS_H
#define MEDIDAS_ATLAS_H

class c_atlas_octaedrico;

// What Mide_Atlas reads.
struct t_medidas_atlas {
    // Lowest and highest covered height, relative to the atlas's centre, in the model's units:
    // from the cells nearest the horizon, whose pictures' up is nearly the model's.
    float pie, techo;
};

// Reads the atlas's first level. False, with a line on standard error, for an atlas whose
// texture is not n * lado_celda texels a side (never baked nor loaded) or covers nothing. Leaves
// the bound texture as it found it.
bool Mide_Atlas(const c_atlas_octaedrico& atlas, t_medidas_atlas& medidas);

#endif
