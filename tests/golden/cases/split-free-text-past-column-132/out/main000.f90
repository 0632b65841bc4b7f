                                                                                                                                    beyond the field
                                                                                                                                    and here
