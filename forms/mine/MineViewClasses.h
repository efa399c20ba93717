#pragma once

// Makes the my-forms work area create this library's panes by class name.
void RegisterMineViewClasses();
