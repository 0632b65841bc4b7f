module eend module e
