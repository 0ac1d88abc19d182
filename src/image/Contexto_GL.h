// Contexto_GL: whether an OpenGL context is current, for the objects that need one.
//
// Made before the frame controller (or after it is gone), an object that holds OpenGL names
// would get name 0 and a driver that answers every query with 0; a font would then report its
// picture as unreadable although the file is there. Such objects ask here first, and the one
// line they write says what is wrong.
//
// Needs: SDL 1.2, OpenGL 1.x.
#ifndef CONTEXTO_GL_H
#define CONTEXTO_GL_H

// Whether an OpenGL context is current. When none is, writes "Sin contexto OpenGL (crea antes el
// c_sdl_con_opengl): " followed by que (what was being made or read) on standard error.
bool Hay_Contexto_GL(const char* que);

#endif
