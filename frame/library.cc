// The shared library is made of the report library's objects, linked whole; see CMakeLists.txt.
// Nothing runs when the library is loaded.
