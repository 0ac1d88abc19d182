// Error_Estandar: what the test process itself writes to standard error.
//
// For checking the diagnostics of functions called in-process: while an object of this class
// lives, descriptor 2 goes to a scratch file instead of the terminal.
#ifndef ERROR_ESTANDAR_H
#define ERROR_ESTANDAR_H

#include <string>

class c_error_estandar {
  public:
    c_error_estandar();
    ~c_error_estandar();
    c_error_estandar(const c_error_estandar&) = delete;
    c_error_estandar& operator=(const c_error_estandar&) = delete;

    // Everything written to standard error since construction; standard error is put back.
    std::string texto();

  private:
    int guardado; // the original descriptor 2, -1 once put back
    int archivo;  // the scratch file
    void restablece();
};

#endif
