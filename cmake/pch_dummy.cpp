// Carrier of the shared precompiled Qt headers.
