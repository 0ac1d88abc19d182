// Entrada_X: real keyboard and mouse input, through the X server.
//
// Events are synthesised with XTest on a connection of their own, so they reach the program
// exactly as a user's would. The tests drive the program with it, and the demonstration script
// uses it to press Escape when it runs the program on a virtual display.
//
// Needs: Xlib, XTest.
#ifndef ENTRADA_X_H
#define ENTRADA_X_H

#include <string>
#include <vector>

// Xlib's own header defines macros (None, Bool) that clash with GoogleTest, so it stays out of
// this header: an X window id is an unsigned long.
typedef unsigned long t_ventana_x;
struct _XDisplay;

class c_entrada_x {
  public:
    // Drives the window given by its X id.
    explicit c_entrada_x(t_ventana_x ventana);
    // Drives the first top-level window titled titulo, waiting up to segundos for it to appear;
    // valida() is false when none appeared.
    c_entrada_x(const std::string& titulo, double segundos);
    ~c_entrada_x();
    c_entrada_x(const c_entrada_x&) = delete;
    c_entrada_x& operator=(const c_entrada_x&) = delete;

    bool valida() const { return ventana != 0; }

    // Moves the pointer to window pixel (x, y), y counted down from the top row.
    void mueve(int x, int y);
    // Presses or releases the key of an X keysym (XK_... of <X11/keysym.h>).
    void tecla(unsigned long keysym, bool pulsada);
    // Presses and releases the key.
    void pulsa(unsigned long keysym);
    // Presses or releases mouse button n (1 left, 2 middle, 3 right, 4 wheel up, 5 wheel down).
    void boton(int n, bool pulsado);
    // Gives the keyboard focus to the window, or takes it away to no window at all, as a window
    // manager does when the user clicks elsewhere.
    void foco(bool en_ventana);
    // Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
    void cierra();
    // Closes the connection of the window's program from the server's side, as xkill does.
    void mata();
    // Waits until the X server has handled every request sent so far, and a little more so
    // that the events it generated have reached the program's connection.
    void sincroniza();

    // The window's pixels in rows fila to fila + filas - 1 (counted down from the top), as the
    // X server holds them: what the program last showed there. Empty when they cannot be read.
    std::vector<unsigned long> lee_filas(int fila, int filas);
    // Waits until those rows have changed the given number of times (a frame that draws them
    // differently changes them once), or until segundos have passed; gives the changes seen.
    int espera_cambios(int fila, int filas, int cambios, double segundos);

  private:
    _XDisplay* pantalla = nullptr;
    t_ventana_x ventana = 0;
};

#endif
