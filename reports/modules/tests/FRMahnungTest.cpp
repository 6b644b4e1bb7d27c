// dunning tests follow
