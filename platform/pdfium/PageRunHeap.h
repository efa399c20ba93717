#pragma once

// While one lives, blocks of every size come from the process's heap and
// what is freed stays in it. The renderer allocates and frees a page-sized
// bitmap and image for every page; with this, each page of a run reuses the
// memory of the page before instead of the system mapping and clearing fresh
// memory for it. When the last one ends, large blocks are mapped apart again
// and the heap's free memory goes back to the system.
class PageRunHeap {
public:
    PageRunHeap();
    ~PageRunHeap();
    PageRunHeap(const PageRunHeap&) = delete;
    PageRunHeap& operator=(const PageRunHeap&) = delete;
};
