// The few library routines the compiler may emit calls to in a freestanding
// build: block copies and fills of the program's own segment.
#include <stddef.h>

extern "C" {

// Double words while four bytes remain, then the last one to three bytes.
void* memcpy(void* destination, const void* source, size_t count) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    size_t doubleWords = count >> 2;
    asm volatile("rep movsl\n\tmovl %3, %%ecx\n\trep movsb"
                 : "+D"(to), "+S"(from), "+c"(doubleWords)
                 : "r"(count & 3)
                 : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    return destination;
}

}
