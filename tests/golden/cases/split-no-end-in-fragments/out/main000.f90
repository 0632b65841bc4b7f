#define WP 8
#define _SUBNAME_ ocn_scale_r8
