// The dwek library is made of the namespace directories' objects; this file
// only gives the archive a source of its own.
namespace dwek {
int libraryAnchor = 0;
}
